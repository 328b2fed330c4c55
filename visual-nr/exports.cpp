// Visual/VisualNR.so: the page plug-in of NR210 and NR4410 meters. A thin
// layer over the one plug-in instance of the process; no exception leaves it.

#include "visual-common/frame/plugin_exports.h"
#include "visual-nr/visual_nr.h"

namespace {

varkell::nr_visual::VisualNr& plugin() {
    static varkell::nr_visual::VisualNr instance(thisProgramFolder());
    return instance;
}

}  // namespace

VARKELL_VISUAL_PLUGIN_EXPORTS(plugin(), varkell::nr_visual::VisualNr, "НР210", "Счётчики");
