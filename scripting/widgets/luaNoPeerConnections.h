#pragma once
// Keeps a script's form page away from peer connections. WebRTC reaches
// hosts of the page's choosing over UDP and TCP (STUN and TURN requests
// that can carry the form's values), past the request interceptor that
// holds every other channel. Two guards:
// - Chromium is started with WebRTC allowed no UDP but through a proxy,
//   and the dialogs' web views have none: no STUN or TURN over UDP.
// - A script of ours runs in the page's own world of every frame before
//   the frame's scripts and removes the peer connection constructors, for
//   good. A frame that starts empty (an iframe without a source) gets no
//   script of ours, yet its world is open to the page as soon as it is
//   inserted: every way of inserting nodes and of reaching a frame's window
//   is wrapped to clear the new worlds first, and a mutation observer
//   clears what the HTML parser inserts before the page's next script.
//
// CONTRACT
// - AllowNoWebRtcUdp runs before the first web view of the process starts
//   (Chromium reads its switches once); it keeps the switches already set.

#include <QWebEngineScript>

// Adds Chromium's switch that allows WebRTC no UDP but through a proxy.
void AllowNoWebRtcUdp();
// The script that removes peer connections from every frame of a page.
QWebEngineScript NoPeerConnectionsScript();
