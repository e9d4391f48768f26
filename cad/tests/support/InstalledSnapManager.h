#pragma once
// A snap manager registered for one test and the previous one put back.

#include "cad/vcSnapManager.h"

class InstalledSnapManager {
public:
    InstalledSnapManager() : previous_(dz::cad::SetSnapManager(&manager)) {}
    ~InstalledSnapManager() { dz::cad::SetSnapManager(previous_); }
    InstalledSnapManager(const InstalledSnapManager&) = delete;
    InstalledSnapManager& operator=(const InstalledSnapManager&) = delete;
    vcSnapManager manager;

private:
    vcSnapManager* previous_;
};
