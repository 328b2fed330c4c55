#pragma once
// The one plug-in instance of a visualization library, made at its first use
// and destroyed when the library's last holder frees the library. The loader
// keeps a library that needs Qt mapped (platform::DynamicLibrary), so its
// statics would otherwise outlive the "free": the next load must find a new
// instance, as a fresh load of the library would, and the freed one must let
// go of its form, its device and journal libraries and the host's cells.
//
// In the exports file of a plug-in library:
//
//   varkell::visual::PluginInstance<Plugin>& instance() {
//       static varkell::visual::PluginInstance<Plugin> holder([] { return std::make_unique<Plugin>(...); });
//       return holder;
//   }
//   Plugin& plugin() { return instance().get(); }
//   VARKELL_PLUGIN_LIFETIME_EXPORTS(instance());

#include <functional>
#include <memory>
#include <utility>

#include "interfaces/library_lifetime.h"

namespace varkell::visual {

template <typename Plugin>
class PluginInstance {
public:
    explicit PluginInstance(std::function<std::unique_ptr<Plugin>()> make) : make_(std::move(make)) {}

    Plugin& get() {
        if (!instance_) instance_ = make_();
        return *instance_;
    }
    void attach() { ++holders_; }
    // The last holder is gone: the instance goes with it, unless a page
    // operation of this library is still on the call stack (its frames use
    // the instance); the next binding then starts that one afresh.
    void detach() {
        if (holders_ > 0) --holders_;
        if (holders_ == 0 && !Plugin::operationRunning()) instance_.reset();
    }

private:
    std::function<std::unique_ptr<Plugin>()> make_;
    std::unique_ptr<Plugin> instance_;
    int holders_ = 0;
};

}  // namespace varkell::visual

#define VARKELL_PLUGIN_LIFETIME_EXPORTS(HOLDER)                                  \
    VARKELL_EXPORT void _LibraryAttach() { HOLDER.attach(); }                  \
    VARKELL_CHECK_EXPORT(varkell::library_api::kLibraryAttach, _LibraryAttach); \
    VARKELL_EXPORT void _LibraryDetach() {                                     \
        try {                                                                  \
            HOLDER.detach();                                                   \
        } catch (...) {                                                        \
        }                                                                      \
    }                                                                          \
    VARKELL_CHECK_EXPORT(varkell::library_api::kLibraryDetach, _LibraryDetach)
