// Visual/Burnlet.so: the tariff-template editor. A thin layer over the one
// editor instance of the library; no exception leaves it. It offers no help
// topic and no settings report.

#include "tariff-editor/burnlet.h"
#include "visual-common/frame/plugin_exports.h"
#include "visual-common/frame/plugin_instance.h"

namespace {

varkell::visual::PluginInstance<varkell::tariff_editor::Burnlet>& instance() {
    static varkell::visual::PluginInstance<varkell::tariff_editor::Burnlet> holder(
        [] { return std::make_unique<varkell::tariff_editor::Burnlet>(); });
    return holder;
}

varkell::tariff_editor::Burnlet& plugin() { return instance().get(); }

}  // namespace

VARKELL_VISUAL_PLUGIN_BASE_EXPORTS(plugin(), "НР210", "Счётчики");
VARKELL_VISUAL_PLUGIN_DISCONNECT_EXPORT(plugin(), varkell::tariff_editor::Burnlet);
VARKELL_PLUGIN_LIFETIME_EXPORTS(instance());
