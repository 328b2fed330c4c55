// Visual/VisualNR.so: the page plug-in of NR210 and NR4410 meters. A thin
// layer over the one plug-in instance of the process; no exception leaves it.

#include "visual-common/frame/plugin_exports.h"
#include "visual-common/frame/plugin_instance.h"
#include "visual-nr/visual_nr.h"

namespace {

varkell::visual::PluginInstance<varkell::nr_visual::VisualNr>& instance() {
    static varkell::visual::PluginInstance<varkell::nr_visual::VisualNr> holder(
        [] { return std::make_unique<varkell::nr_visual::VisualNr>(thisProgramFolder()); });
    return holder;
}

varkell::nr_visual::VisualNr& plugin() { return instance().get(); }

}  // namespace

VARKELL_VISUAL_PLUGIN_EXPORTS(plugin(), varkell::nr_visual::VisualNr, "НР210", "Счётчики");
VARKELL_PLUGIN_LIFETIME_EXPORTS(instance());
