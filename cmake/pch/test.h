// Precompiled for test programs of more than one source: GoogleTest and the
// standard library parts tests use most.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
