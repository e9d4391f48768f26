/*
 * Holds two independent measures against peer connections: one adds a Chromium switch to the
 * process environment, the other builds the script that clears the constructors in a page's
 * frames. AllowNoWebRtcUdp has to run before the web engine reads its flags;
 * NoPeerConnectionsScript returns a value that the caller inserts into a page's script collection
 * before the page loads. Inside the script, guard and sweep call each other: guard clears and
 * wraps one world, its wrapped methods sweep the frames below that world, and sweep guards each
 * child it can reach, so nested frames are handled by recursion.
 */
#include "scripting/widgets/luaNoPeerConnections.h"

#include <QByteArray>
#include <QString>

namespace {

// The same text is searched for and appended, so a later call recognises what an earlier one
// added.
constexpr char kWebRtcSwitch[] = "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";

// guard(world) removes the constructors from a frame's world and wraps,
// once per world, what inserts nodes or hands out a frame's window, so
// that every same-origin world below it is guarded before the page holds
// it. Worlds of other origins (data: frames) cannot be reached from here
// and get this script themselves. A page may still put its own functions
// in place of the wrapped ones: the natives it could call from them are
// the wrapped ones of some guarded world.
const char* const kScript = R"js(
(function () {
    'use strict';
    var names = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCIceTransport', 'RTCQuicTransport'];
    var inserting = {
        Node: ['appendChild', 'insertBefore', 'replaceChild'],
        Element: ['append', 'prepend', 'before', 'after', 'replaceWith', 'replaceChildren',
                  'insertAdjacentElement', 'insertAdjacentHTML', 'setHTML'],
        CharacterData: ['before', 'after', 'replaceWith'],
        DocumentType: ['before', 'after', 'replaceWith'],
        Document: ['append', 'prepend', 'replaceChildren', 'write', 'writeln', 'open', 'execCommand'],
        DocumentFragment: ['append', 'prepend', 'replaceChildren'],
        Range: ['insertNode', 'surroundContents']
    };
    var setting = { Element: ['innerHTML', 'outerHTML'], ShadowRoot: ['innerHTML'], Document: ['body'] };
    var reaching = {
        HTMLIFrameElement: ['contentWindow', 'contentDocument'],
        HTMLFrameElement: ['contentWindow', 'contentDocument'],
        HTMLObjectElement: ['contentWindow', 'contentDocument']
    };
    function clear(world) {
        names.forEach(function (name) {
            try {
                Object.defineProperty(world, name, { value: undefined, writable: false, configurable: false });
            } catch (e) {}
        });
    }
    clear(window);
    var guarded = new WeakSet();
    // The page may replace window.length; the getter kept here still counts.
    var frameCount = (Object.getOwnPropertyDescriptor(window, 'length') ||
                      Object.getOwnPropertyDescriptor(Window.prototype, 'length') || {}).get;

    // Every same-origin world in the frames below `world`.
    function sweep(world) {
        var count = 0;
        try { count = frameCount ? frameCount.call(world) : world.length; } catch (e) { return; }
        for (var i = 0; i < count; ++i) {
            var child = null;
            try { child = world[i]; } catch (e) {}
            if (child) guard(child);
        }
    }
    function wrapMethod(proto, name, world) {
        var original = proto && Object.getOwnPropertyDescriptor(proto, name);
        if (!original || typeof original.value !== 'function') return;
        var f = original.value;
        Object.defineProperty(proto, name, {
            value: function () { try { return f.apply(this, arguments); } finally { sweep(world); } },
            writable: true, configurable: false, enumerable: original.enumerable
        });
    }
    function wrapAccessor(proto, name, world, onGet) {
        var original = proto && Object.getOwnPropertyDescriptor(proto, name);
        if (!original || !original.get) return;
        var get = original.get, set = original.set;
        Object.defineProperty(proto, name, {
            get: onGet ? function () { sweep(world); return get.call(this); } : get,
            set: set && (onGet ? set : function (v) { try { set.call(this, v); } finally { sweep(world); } }),
            configurable: false, enumerable: original.enumerable
        });
    }
    function guard(world) {
        var proto;
        try {
            clear(world);
            proto = world.Node.prototype;
        } catch (e) { return; }
        if (guarded.has(proto)) { sweep(world); return; }
        guarded.add(proto);
        Object.keys(inserting).forEach(function (type) {
            var p = world[type] && world[type].prototype;
            inserting[type].forEach(function (name) { wrapMethod(p, name, world); });
        });
        Object.keys(setting).forEach(function (type) {
            var p = world[type] && world[type].prototype;
            setting[type].forEach(function (name) { wrapAccessor(p, name, world, false); });
        });
        Object.keys(reaching).forEach(function (type) {
            var p = world[type] && world[type].prototype;
            reaching[type].forEach(function (name) { wrapAccessor(p, name, world, true); });
        });
        try {
            new world.MutationObserver(function () { sweep(world); })
                .observe(world.document, { childList: true, subtree: true });
        } catch (e) {}
        sweep(world);
    }
    guard(window);
})();
)js";

} // namespace

void AllowNoWebRtcUdp()
{
    // An unset variable reads as an empty array, so the search below finds nothing and the switch
    // becomes the whole value.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // A value that already holds the switch is left alone, so repeated calls do not make it grow.
    if (flags.contains(kWebRtcSwitch))
        return;
    // With no earlier flags the joined text would start with the separating blank, which trimmed
    // removes. Flags that were set stay in front, followed by one blank and the switch.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + ' ' + kWebRtcSwitch).trimmed());
}

QWebEngineScript NoPeerConnectionsScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("dznopeers"));
    // The constructors must be gone before the document's first script runs: at a later point the
    // page could already have kept one in a variable, and clearing the name on the window would
    // not take that back.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Each world has its own window object for scripts. In the bridge's world the removal would
    // leave the constructors in place for the page's scripts, so this one runs among them.
    script.setWorldId(QWebEngineScript::MainWorld);
    // A frame of another origin throws when the parent's sweep touches it, so it has to be cleared
    // by a run of its own.
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromUtf8(kScript));
    return script;
}
