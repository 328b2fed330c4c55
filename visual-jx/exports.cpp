// Visual/VisualJX6.so and Visual/VisualJX4.so: the page plug-ins of JX6 and
// JX4 meters, built from this one file with VARKELL_JX_GENERATION naming
// the generation. A thin layer over the plug-in instance of the library; no
// exception leaves it. Each library keeps its symbols to itself, so both can
// be loaded in one process.

#include "visual-common/frame/plugin_exports.h"
#include "visual-jx/visual_jx.h"

namespace {

varkell::jx_visual::VisualJx& plugin() {
    static varkell::jx_visual::VisualJx instance(varkell::jx_visual::VARKELL_JX_GENERATION, thisProgramFolder());
    return instance;
}

}  // namespace

VARKELL_VISUAL_PLUGIN_EXPORTS(plugin(), varkell::jx_visual::VisualJx, "НР4417К1,НР4417К,НР4410", "Счетчики");
