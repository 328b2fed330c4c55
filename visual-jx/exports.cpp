// Visual/VisualJX6.so and Visual/VisualJX4.so: the page plug-ins of JX6 and
// JX4 meters, built from this one file with VARKELL_JX_GENERATION naming
// the generation. A thin layer over the plug-in instance of the library; no
// exception leaves it. Each library keeps its symbols to itself, so both can
// be loaded in one process.

#include "visual-common/frame/plugin_exports.h"
#include "visual-common/frame/plugin_instance.h"
#include "visual-jx/visual_jx.h"

namespace {

varkell::visual::PluginInstance<varkell::jx_visual::VisualJx>& instance() {
    static varkell::visual::PluginInstance<varkell::jx_visual::VisualJx> holder(
        [] { return std::make_unique<varkell::jx_visual::VisualJx>(varkell::jx_visual::VARKELL_JX_GENERATION, thisProgramFolder()); });
    return holder;
}

varkell::jx_visual::VisualJx& plugin() { return instance().get(); }

}  // namespace

VARKELL_VISUAL_PLUGIN_EXPORTS(plugin(), varkell::jx_visual::VisualJx, "НР4417К1,НР4417К,НР4410", "Счетчики");
VARKELL_PLUGIN_LIFETIME_EXPORTS(instance());
