#pragma once
// The program in a fresh folder with these libraries of the staged program,
// started as a supervisor's first start; its COM1 is a simulator's line once
// the test maps it there.

#include <QSize>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/main_window.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/program_folder.h"

namespace varkell::testing {

using StagedLibraries = std::vector<std::pair<std::string, std::string>>;

class StagedProgram {
public:
    explicit StagedProgram(const StagedLibraries& libraries) {
        const std::string stage = VARKELL_STAGE;
        for (const auto& [sub, name] : libraries)
            ready = ready && !folder.copy(stage + "/" + sub + "/" + name, sub, name).empty();
        folder.write("", "config.ini", "[Programm]\r\nSplash=1\r\n[Settings]\r\nWaitTime=400\r\n");
        const std::string runtime = folder.root() + "runtime";
        std::filesystem::create_directories(runtime);
        setenv("VARKELL_PORT_MAP", (folder.root() + "ports").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~StagedProgram() { unsetenv("VARKELL_PORT_MAP"); }
    StagedProgram(const StagedProgram&) = delete;
    StagedProgram& operator=(const StagedProgram&) = delete;

    std::unique_ptr<host::TForm1> start(QSize size) {
        auto window = std::make_unique<host::TForm1>(folder.root());
        window->setUserGate(std::make_unique<visual::testing::SupervisorGate>());
        window->resize(size);
        window->show();
        if (!window->startUp()) return nullptr;
        return window;
    }

    visual::testing::ProgramFolder folder;
    bool ready = true;
};

}  // namespace varkell::testing
