#pragma once
// The metric tools of the tool database the program ships
// (data/ToolDatabase/tools.tool_db): one or more of every kind, among them
// "V-Bit 60" and a 6 mm end mill. Their GUIDs are fixed, so the file made
// from them is the same on every run.

#include "machining/mcToolDatabaseFile.h"

mcToolList MakeShippedTools();
