#include "app/KorvaneDocumentHost.h"

KorvaneDocumentHost::~KorvaneDocumentHost() = default;
