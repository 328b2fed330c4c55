#pragma once
// What the tests of the whole program share: the messages the program showed
// (every dialog is answered with its default unless a test queued its
// answers), the file name the next file dialog chooses, and a user gate that
// lets every login in as the supervisor.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/user_gate.h"
#include "interfaces/users.h"

namespace varkell::visual::testing {

// Every message box text the program showed, in UTF-8, oldest first.
std::vector<std::string>& shownMessages();
// The answers (VarkellDialogAnswer) of the next message boxes, in order;
// boxes past them get their default answer.
std::deque<int32_t>& nextAnswers();
// The path the next file dialog chooses (then emptied); empty: it is cancelled.
std::string& nextFileName();

// Every login is the supervisor's.
class SupervisorGate final : public host::UserGate {
public:
    int32_t accessDialogBox(void*, const char*, UserAccess* access) override {
        access->Level = kLevelSupervisor;
        return kAccessAccepted;
    }
    void showSetting(void*, void*) override {}
};

}  // namespace varkell::visual::testing
