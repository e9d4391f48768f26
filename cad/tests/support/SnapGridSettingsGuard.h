#pragma once
// Puts the snap grid's program-wide settings back when a test ends.

#include "cad/vcSnapGrid.h"

class SnapGridSettingsGuard {
public:
    SnapGridSettingsGuard() : saved_(vcSnapGrid::Shared()) {}
    ~SnapGridSettingsGuard() { vcSnapGrid::SetShared(saved_); }
    SnapGridSettingsGuard(const SnapGridSettingsGuard&) = delete;
    SnapGridSettingsGuard& operator=(const SnapGridSettingsGuard&) = delete;

private:
    vcSnapGrid::Settings saved_;
};
