#include "acquisition/phone/ContinuityCameraAnchor.h"

#include "engine/platform/Log.h"
#include "workspace/phone/PhoneImport.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

namespace {

ContinuityCameraAnchor::CaptureService& captureService() {
    static ContinuityCameraAnchor::CaptureService service;
    return service;
}

const QStringList& captureItemTitles() {
    static const QStringList titles{QStringLiteral("Take Photo"), QStringLiteral("Scan Document"),
                                    QStringLiteral("Add Sketch")};
    return titles;
}

QString orNil(const QString& type) {
    return type.isEmpty() ? QStringLiteral("nil") : type;
}

} // namespace

ContinuityCameraAnchor::ContinuityCameraAnchor(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus); // it may take the focus, but Tab never lands on it
    setAcceptDrops(true);
}

ContinuityCameraAnchor::~ContinuityCameraAnchor() = default;

const QStringList& ContinuityCameraAnchor::imageTypes() {
    static const QStringList types{QStringLiteral("image/tiff"), QStringLiteral("image/png"),
                                   QStringLiteral("image/jpeg"), QStringLiteral("image/heic")};
    return types;
}

QString ContinuityCameraAnchor::pdfType() {
    return QStringLiteral("application/pdf");
}

QString ContinuityCameraAnchor::menuTitle() {
    return QStringLiteral("iPhone");
}

QString ContinuityCameraAnchor::noCaptureItemsText() {
    return QStringLiteral("No phone capture service found");
}

CaptureServiceWatch& CaptureServiceWatch::shared() {
    static CaptureServiceWatch watch;
    return watch;
}

void ContinuityCameraAnchor::setCaptureService(CaptureService service) {
    const bool had = hasCaptureService();
    captureService() = std::move(service);
    if (had != hasCaptureService())
        Q_EMIT CaptureServiceWatch::shared().changed();
}

bool ContinuityCameraAnchor::hasCaptureService() {
    return bool(captureService());
}

bool ContinuityCameraAnchor::isInWindow() const {
    return !isWindow() && isVisible();
}

void ContinuityCameraAnchor::showMenu(std::optional<std::chrono::milliseconds> autoCloseAfter) {
    if (!isInWindow())
        return;
    setFocus(Qt::OtherFocusReason);
    if (menu_)
        menu_->close();
    auto* menu = new QMenu(menuTitle(), this);
    menu_ = menu;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuWillOpen(menu); });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        menuDidClose(menu);
        menu->deleteLater();
    });
    if (captureService())
        captureService()(*menu, *this);
    if (autoCloseAfter) {
        auto* closer = new QTimer(menu);
        closer->setSingleShot(true);
        connect(closer, &QTimer::timeout, menu, &QMenu::close);
        closer->start(*autoCloseAfter);
    }
    menu->popup(mapToGlobal(QRectF(rect()).center().toPoint()));
}

void ContinuityCameraAnchor::menuWillOpen(QMenu* menu) {
    delete watchTimer_;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    watchTimer_ = timer;
    const QPointer<QMenu> watched = menu;
    connect(timer, &QTimer::timeout, this, [watched] {
        if (!watched || hasDeviceItems(*watched))
            return;
        scanLog("iPhone: no devices in menu");
        watched->addAction(noCaptureItemsText())->setEnabled(false);
    });
    timer->start(menuWatchDelay);
}

void ContinuityCameraAnchor::menuDidClose(QMenu*) {
    if (watchTimer_)
        watchTimer_->stop();
}

bool ContinuityCameraAnchor::hasDeviceItems(const QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const QString title = action->text().remove(QLatin1Char('&'));
        for (const QString& capture : captureItemTitles()) {
            if (title.contains(capture, Qt::CaseInsensitive))
                return true;
        }
        if (const QMenu* submenu = action->menu<QMenu*>(); submenu && hasDeviceItems(*submenu))
            return true;
    }
    return false;
}

QObject* ContinuityCameraAnchor::validRequestor(const QString& sendType,
                                                const QString& returnType) {
    if (debugLogging)
        scanLog("validRequestor send:", orNil(sendType), "return:", orNil(returnType));
    if (sendType.isEmpty() && (returnType == pdfType() || imageTypes().contains(returnType)))
        return this;
    return nullptr;
}

bool ContinuityCameraAnchor::readSelection(const QMimeData& offered) {
    if (offered.hasFormat(pdfType())) {
        if (onPDF)
            onPDF(offered.data(pdfType()));
        return true;
    }
    QImage image;
    for (const QString& type : imageTypes()) {
        if (image.isNull() && offered.hasFormat(type))
            image = PhoneImport::photoFromData(offered.data(type));
    }
    if (image.isNull() && offered.hasImage())
        image = qvariant_cast<QImage>(offered.imageData());
    if (image.isNull())
        return false;
    if (onImage)
        onImage(image);
    return true;
}

bool ContinuityCameraAnchor::writeSelection(QMimeData&, const QStringList&) const {
    return false;
}

bool ContinuityCameraAnchor::canRead(const QMimeData& offered) {
    if (offered.hasImage() || offered.hasFormat(pdfType()))
        return true;
    for (const QString& type : imageTypes()) {
        if (offered.hasFormat(type))
            return true;
    }
    return false;
}

void ContinuityCameraAnchor::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() && canRead(*event->mimeData()))
        event->acceptProposedAction();
}

void ContinuityCameraAnchor::dropEvent(QDropEvent* event) {
    if (event->mimeData() && readSelection(*event->mimeData()))
        event->acceptProposedAction();
}
