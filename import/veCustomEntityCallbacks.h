#pragma once
// The registry's link to the engine callbacks: which registry the
// callbacks serve. Internal to the registry.

class veCustomEntityRegistry;

// The registry stops being served (it is going away).
void veCustomEntityCallbacksDetach(const veCustomEntityRegistry* registry);
