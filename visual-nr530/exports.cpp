// Visual/VisualNR530.so: the page plug-in of the NR530 interface converter.
// A thin layer over the one plug-in instance of the process; no exception
// leaves it. It offers no settings report.

#include "visual-common/frame/plugin_exports.h"
#include "visual-common/frame/plugin_instance.h"
#include "visual-nr530/visual_nr530.h"

namespace {

varkell::visual::PluginInstance<varkell::nr530_visual::VisualNr530>& instance() {
    static varkell::visual::PluginInstance<varkell::nr530_visual::VisualNr530> holder(
        [] { return std::make_unique<varkell::nr530_visual::VisualNr530>(thisProgramFolder()); });
    return holder;
}

varkell::nr530_visual::VisualNr530& plugin() { return instance().get(); }

}  // namespace

VARKELL_VISUAL_PLUGIN_FRAME_EXPORTS(plugin(), varkell::nr530_visual::VisualNr530, "Конфигуратор NR530", "Счетчики");
VARKELL_PLUGIN_LIFETIME_EXPORTS(instance());
