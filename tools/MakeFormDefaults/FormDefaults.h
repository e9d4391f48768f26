#pragma once
// What the toolpath forms start with in a new installation: one default
// tool file per form ("Defaults/<form>.default"), each holding copies of
// tools of the shipped tool database, and the texture definitions of
// "VectorTextures" that the texture form's "Cargar..." proposes (among them
// "Predeterminada", the name the form offers first). The same bytes on
// every run: the tools keep the GUIDs of the shipped database.

#include "machining/mcToolDatabaseFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct ShippedFile {
    QString name;
    QByteArray bytes;
};

// The default tool files by form, made from the shipped tools (by name);
// empty when a tool they name is not in the list.
std::vector<ShippedFile> MakeDefaultToolFiles(const mcToolList& shipped);

// The texture definitions, in millimetres.
std::vector<ShippedFile> MakeTexturePresets();
