#pragma once

#include "engine/Models.h"

#include <QImage>
#include <QList>

#include <functional>
#include <memory>

class DesktopServices;
class ShareMenu;

// What saving, sharing and e-mailing use outside the workspace: the text recognizer for
// pages without current text, the desktop, and the share menu the view layer draws.
//
// `recognize` is called on background threads and must be safe to call from several at
// once; empty means OCRService::recognize. An empty `desktop` means the real desktop
// (SystemDesktopServices). Without a `shareMenu` (until the views set one) sharing writes
// its PDF and shows nothing.
struct OutputServices {
    std::function<QList<OCRLine>(const QImage& image)> recognize;
    std::shared_ptr<DesktopServices> desktop;
    std::shared_ptr<ShareMenu> shareMenu;
};
