#include "engine/formats/HeifModule.h"

#include "engine/platform/Modules.h"

namespace heifModule {

namespace {

struct Loaded {
    const HeifCodec* codec = nullptr;
    QString error;
};

Loaded load() {
    const modules::Entry entry =
        modules::load(QStringLiteral("paperloom_heif.so"), heifCodecSymbol);
    if (!entry.function)
        return {nullptr, entry.error};
    return {reinterpret_cast<HeifCodecEntry>(entry.function)(), QString()};
}

} // namespace

const HeifCodec& codec() {
    static const Loaded loaded = load();
    if (!loaded.codec)
        throw HeifError(QString(QStringLiteral("HEIC files could not be read or written: their "
                                               "module could not be loaded (") +
                                loaded.error + QStringLiteral(")."))
                            .toStdString());
    return *loaded.codec;
}

} // namespace heifModule
