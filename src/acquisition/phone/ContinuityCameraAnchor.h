#pragma once

#include "workspace/phone/PhoneAnchor.h"

#include <QByteArray>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QMimeData;

// Announces when a phone capture service is plugged in or removed, so that the places
// offering phone capture show themselves only while one exists.
// Thread: main thread.
class CaptureServiceWatch final : public QObject {
    Q_OBJECT

public:
    static CaptureServiceWatch& shared();

Q_SIGNALS:
    void changed();

private:
    CaptureServiceWatch() = default;
};

// An invisible widget at a place of the window from which a phone's capture menu opens,
// and to which what the phone captured comes back.
//
// The anchor declares what it can receive (validRequestor): PDF data or an image of the
// types in imageTypes(). Its menu, titled "iPhone", is filled by a phone capture
// service when one is installed (setCaptureService): the service adds its items ("Take
// Photo", "Scan Document", "Add Sketch", also in submenus) and later hands the capture to
// readSelection(). This system has no such service, so 2.5 seconds after the menu opens
// a line explaining that no capture service was found is added to it. Dropped data is
// read the same way.
//
// Ownership: a child of the widget it sits on; the workspace holds it weakly.
// Thread: main thread.
class ContinuityCameraAnchor final : public QWidget, public PhoneAnchor {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds menuWatchDelay{2500};

    // Adds capture items to a menu about to open at `requestor`; delivers what the user
    // captured through `requestor.readSelection(…)` later.
    using CaptureService = std::function<void(QMenu& menu, ContinuityCameraAnchor& requestor)>;

    explicit ContinuityCameraAnchor(QWidget* parent = nullptr);
    ~ContinuityCameraAnchor() override;

    // The MIME types accepted besides PDF data.
    static const QStringList& imageTypes();
    static QString pdfType();
    // The menu's title and the line added to a menu without capture items.
    static QString menuTitle();
    static QString noCaptureItemsText();

    // The one capture service, for every anchor; none by default. Setting or removing it
    // is announced by CaptureServiceWatch.
    static void setCaptureService(CaptureService service);
    static bool hasCaptureService();

    // Receivers of a capture; unset ones drop it.
    std::function<void(const QByteArray& pdf)> onPDF;
    std::function<void(const QImage& image)> onImage;
    // Logs every requestor query; nothing in the program turns it on.
    bool debugLogging = false;

    // PhoneAnchor.
    QObject* anchorObject() override { return this; }
    bool isInWindow() const override;
    void showMenu(std::optional<std::chrono::milliseconds> autoCloseAfter) override;

    // The menu watch: started when a menu opens, stopped when it closes.
    void menuWillOpen(QMenu* menu);
    void menuDidClose(QMenu* menu);

    // This anchor when it can receive `returnType` and is asked to send nothing; none
    // otherwise.
    QObject* validRequestor(const QString& sendType, const QString& returnType);
    // PDF data goes to onPDF, else an image of the accepted types to onImage; false when
    // the data holds neither.
    bool readSelection(const QMimeData& offered);
    // The anchor never sends anything.
    bool writeSelection(QMimeData& offered, const QStringList& types) const;

    // The menu opened last, while it exists.
    QMenu* menu() const { return menu_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static bool canRead(const QMimeData& offered);
    static bool hasDeviceItems(const QMenu& menu);

    QPointer<QTimer> watchTimer_;
    QPointer<QMenu> menu_;
};
