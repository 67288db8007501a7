#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace testing {

// Test classes register themselves here under the stem of their file name, so one
// executable per subsystem can run each file as its own CTest entry.
using TestFactory = std::function<std::unique_ptr<QObject>()>;

inline std::map<QString, TestFactory>& registry() {
    static std::map<QString, TestFactory> tests;
    return tests;
}

inline QString stemOf(const char* path) {
    QString name = QString::fromUtf8(path);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    return name.left(name.lastIndexOf(QLatin1Char('.')));
}

struct Registration {
    Registration(const char* file, TestFactory factory) {
        registry().emplace(stemOf(file), std::move(factory));
    }
};

} // namespace testing

// Registers a QObject test class; put it after the class in its tst_*.cpp file.
#define PAPERLOOM_TEST(Class)                                                                      \
    static const testing::Registration registration##Class(                                        \
        __FILE__, [] { return std::unique_ptr<QObject>(new Class); });
