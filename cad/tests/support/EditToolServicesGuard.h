#pragma once
// Installs doubles of the edit tools' services while it lives (tests of the
// text and tab tools), and makes a service set with one member filled.

#include "cad/vcEditToolServices.h"

#include <utility>

template <class Member, class Value>
vcEditToolServices Service(Member member, Value value)
{
    vcEditToolServices services;
    services.*member = std::move(value);
    return services;
}

class ServicesGuard {
public:
    explicit ServicesGuard(vcEditToolServices services) : previous_(dz::cad::SetEditToolServices(std::move(services))) {}
    ~ServicesGuard() { dz::cad::SetEditToolServices(previous_); }
    ServicesGuard(const ServicesGuard&) = delete;
    ServicesGuard& operator=(const ServicesGuard&) = delete;

private:
    vcEditToolServices previous_;
};
