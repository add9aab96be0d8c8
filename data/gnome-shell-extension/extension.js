// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Lets Tavo find the windows of the programs it drives, bring one to the front and type into it on
// GNOME's Wayland desktop, where no protocol lets a program do so. It serves Tavo alone: every
// caller's executable must be one the extension's settings name, and keys go only to a window of
// the processes the caller names, while it has the focus.
'use strict';

const {Clutter, Gio, GLib, Meta} = imports.gi;
const Main = imports.ui.main;
const ExtensionUtils = imports.misc.extensionUtils;

const kPath = '/org/tavo/Keys';
const kInterface = `
<node>
  <interface name="org.tavo.Keys">
    <!-- The normal windows: id, process id (0: unknown), X11 window id (0: a native window),
         whether it has the keyboard focus, whether it is shown through XWayland. -->
    <method name="Windows">
      <arg type="a(tuubb)" name="windows" direction="out"/>
    </method>
    <!-- Brings the window to the front and gives it the focus; false when there is none. -->
    <method name="Activate">
      <arg type="t" name="window" direction="in"/>
      <arg type="b" name="found" direction="out"/>
    </method>
    <!-- Whether NumLock and Caps Lock are on. -->
    <method name="Locks">
      <arg type="b" name="numLock" direction="out"/>
      <arg type="b" name="capsLock" direction="out"/>
    </method>
    <!-- Types the strokes, each a list of evdev key codes pressed (true) and released (false)
         that leaves no key held, one after the other while a window of the processes has the
         focus. The number of strokes typed. -->
    <method name="Type">
      <arg type="au" name="processes" direction="in"/>
      <arg type="aa(ub)" name="strokes" direction="in"/>
      <arg type="u" name="typed" direction="out"/>
    </method>
    <!-- The focus moved, or a window came or went. -->
    <signal name="Changed"/>
  </interface>
</node>`;

const kDenied = 'org.tavo.Keys.Error.AccessDenied';
// evdev codes of the lock keys, whose presses switch a lock.
const kLockKeys = [58, 69];
// How long a switch of a lock may take to show in the keymap's state.
const kLockSettleMs = 250;

// The windows a user can switch to: no menus, tooltips or the shell's own helpers.
function userWindows() {
  return global.display.list_all_windows().filter(window =>
    !window.is_override_redirect() && !window.is_skip_taskbar() &&
    [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG, Meta.WindowType.MODAL_DIALOG]
      .includes(window.get_window_type()));
}

function x11WindowOf(window) {
  if (window.get_client_type() !== Meta.WindowClientType.X11) return 0;
  // An X11 window describes itself by its id, as "0x1a00007".
  const id = parseInt(window.get_description(), 16);
  return Number.isSafeInteger(id) && id > 0 && id <= 0xffffffff ? id : 0;
}

class TavoKeys {
  constructor() {
    this._dbus = null;
    this._keyboard = null;
    this._callers = new Map();  // bus name -> Promise of the caller's process id, 0 if refused
    this._signals = [];
    this._switching = 0;  // lock switches sent that the keymap's state does not show yet
    this._settled = [];  // what waits for them
    this._settleTimeout = 0;
  }

  enable() {
    const settings = ExtensionUtils.getSettings();
    // The schema's default, as the package or the administrator set it, and never the user's own
    // value: what runs as the user must not be able to add itself.
    this._allowed = settings.get_default_value('allowed-programs').deepUnpack();
    const seat = Clutter.get_default_backend().get_default_seat();
    this._keymap = seat.get_keymap();
    this._signals.push([this._keymap, this._keymap.connect('state-changed', () => {
      if (this._switching > 0 && --this._switching === 0) this._settle();
    })]);
    this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    this._dbus = Gio.DBusExportedObject.wrapJSObject(kInterface, this);
    this._dbus.export(Gio.DBus.session, kPath);
    const changed = () => this._dbus.emit_signal('Changed', null);
    this._signals.push([global.display, global.display.connect('notify::focus-window', changed)]);
    this._signals.push([global.display, global.display.connect('window-created', changed)]);
    this._signals.push([global.window_manager,
      global.window_manager.connect('destroy', changed)]);
    // A bus name that has gone is never given again: its verdict can go with it.
    this._nameWatch = Gio.DBus.session.signal_subscribe('org.freedesktop.DBus',
      'org.freedesktop.DBus', 'NameOwnerChanged', '/org/freedesktop/DBus', null,
      Gio.DBusSignalFlags.NONE, (connection, sender, path, iface, signal, parameters) => {
        const [name, , owner] = parameters.deepUnpack();
        if (owner === '') this._callers.delete(name);
      });
  }

  disable() {
    this._keyboard = null;
    this._switching = 0;
    this._settle();
    for (const [object, id] of this._signals) object.disconnect(id);
    this._signals = [];
    Gio.DBus.session.signal_unsubscribe(this._nameWatch);
    this._dbus.unexport();
    this._dbus = null;
    this._callers.clear();
  }

  // The process id of a caller that runs one of the allowed executables; 0 for any other.
  _callerProcess(sender) {
    let verdict = this._callers.get(sender);
    if (verdict) return verdict;
    verdict = new Promise(resolve => {
      Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus', 'GetConnectionUnixProcessID', new GLib.Variant('(s)', [sender]),
        new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, 1000, null, (connection, result) => {
          try {
            const [pid] = connection.call_finish(result).deepUnpack();
            const program = GLib.file_read_link(`/proc/${pid}/exe`);
            resolve(this._allowed.includes(program) ? pid : 0);
          } catch (e) {
            resolve(0);
          }
        });
    });
    this._callers.set(sender, verdict);
    return verdict;
  }

  // Runs `answer` with the caller's process id for a caller that may call; everyone else gets an
  // error.
  _serve(invocation, answer) {
    this._callerProcess(invocation.get_sender()).then(caller => {
      if (caller === 0)
        invocation.return_dbus_error(kDenied, 'Only Tavo may use this service.');
      else
        answer(caller);
    }).catch(e => invocation.return_dbus_error('org.tavo.Keys.Error.Failed', `${e}`));
  }

  WindowsAsync(parameters, invocation) {
    this._serve(invocation, () => {
      const focus = global.display.focus_window;
      const windows = userWindows().map(window => [window.get_id(), window.get_pid(),
        x11WindowOf(window), window === focus,
        window.get_client_type() === Meta.WindowClientType.X11]);
      invocation.return_value(new GLib.Variant('(a(tuubb))', [windows]));
    });
  }

  ActivateAsync([id], invocation) {
    this._serve(invocation, () => {
      const window = userWindows().find(candidate => candidate.get_id() === id);
      // Stamped now: the time of the last event the shell handled may be older than that of a
      // window shown since, whose focus it would then not take.
      if (window) Main.activateWindow(window, global.display.get_current_time_roundtrip());
      invocation.return_value(new GLib.Variant('(b)', [window !== undefined]));
    });
  }

  LocksAsync(parameters, invocation) {
    this._serve(invocation, () => this._whenSettled(() => {
      invocation.return_value(new GLib.Variant('(bb)',
        [this._keymap.get_num_lock_state(), this._keymap.get_caps_lock_state()]));
    }));
  }

  TypeAsync([processes, strokes], invocation) {
    this._serve(invocation, caller => {
      const targets = processes.filter(pid => pid > 0 && pid !== caller);
      this._typeFrom(0, targets, strokes, invocation);
    });
  }

  // One stroke, then the shell handles what is pending (the keys, a change of the focus) before
  // the focus is looked at again for the next.
  _typeFrom(next, targets, strokes, invocation) {
    const focus = global.display.focus_window;
    const focused = focus !== null && targets.includes(focus.get_pid());
    if (next < strokes.length && focused && this._keyboard) {
      this._send(strokes[next]);
      GLib.idle_add(GLib.PRIORITY_DEFAULT_IDLE, () => {
        this._whenSettled(() => this._typeFrom(next + 1, targets, strokes, invocation));
        return GLib.SOURCE_REMOVE;
      });
      return;
    }
    invocation.return_value(new GLib.Variant('(u)', [next]));
  }

  _send(events) {
    for (const [keycode, pressed] of events) {
      if (pressed && kLockKeys.includes(keycode)) ++this._switching;
      this._keyboard.notify_key(GLib.get_monotonic_time(), keycode,
        pressed ? Clutter.KeyState.PRESSED : Clutter.KeyState.RELEASED);
    }
  }

  // Runs `then` once the keymap's lock state shows every switch sent, so that the next stroke,
  // and the lock state told, start from the state the strokes left.
  _whenSettled(then) {
    if (this._switching === 0) {
      then();
      return;
    }
    this._settled.push(then);
    if (this._settled.length === 1) {
      this._settleTimeout = GLib.timeout_add(GLib.PRIORITY_DEFAULT, kLockSettleMs, () => {
        this._settleTimeout = 0;
        this._switching = 0;
        this._settle();
        return GLib.SOURCE_REMOVE;
      });
    }
  }

  _settle() {
    if (this._settleTimeout) GLib.source_remove(this._settleTimeout);
    this._settleTimeout = 0;
    const waiting = this._settled;
    this._settled = [];
    for (const then of waiting) then();
  }
}

function init() {
  return new TavoKeys();
}
