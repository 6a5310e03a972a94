// The main window's Visualisation tab: the effects of the disc's visualisation
// folder, listed once at start, and the drawing stopped when the window closes.
#include "app/ui/tunebrook.h"

#include "media/Visualisation.h"
#include "media/ui/VisTab.h"

namespace tb {

QWidget* TForm1::BuildVis(QWidget* parent) {
    visTab_ = new VisTab(parent);
    return visTab_;
}

void TForm1::ScanVisPlugins() {
    const DiscLayout& layout = session_->Layout();
    visTab_->Vis().ScanVisPlugins(layout.FullPath(layout.VisPluginsFolder));
}

void TForm1::CloseVis() { visTab_->Vis().Shutdown(); }

}  // namespace tb
