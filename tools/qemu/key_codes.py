"""key_codes.py — turns X key symbol names ("Return", "Alt_L", "F1", "a", "ctrl+x"), as the DOSBox harness takes them, and typed text into QEMU key codes."""

# The US keyboard, key by key: what it types alone, what it types with Shift, and QEMU's name for it.
_UNSHIFTED = "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./ \n\t"
_SHIFTED = "~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?"
_QCODES = (["grave_accent", *"1234567890", "minus", "equal", *"qwertyuiop", "bracket_left", "bracket_right",
            "backslash", *"asdfghjkl", "semicolon", "apostrophe", *"zxcvbnm", "comma", "dot", "slash", "spc",
            "ret", "tab"])

_TYPED = {character: [qcode] for character, qcode in zip(_UNSHIFTED, _QCODES)}
_TYPED.update({character: ["shift", qcode] for character, qcode in zip(_SHIFTED, _QCODES)})

_NAMED = {
    "Return": "ret", "KP_Enter": "kp_enter", "Escape": "esc", "BackSpace": "backspace", "Tab": "tab",
    "space": "spc", "Up": "up", "Down": "down", "Left": "left", "Right": "right", "Home": "home", "End": "end",
    "Prior": "pgup", "Page_Up": "pgup", "Next": "pgdn", "Page_Down": "pgdn", "Insert": "insert", "Delete": "delete",
    "Shift_L": "shift", "Shift_R": "shift_r", "Control_L": "ctrl", "Control_R": "ctrl_r", "Alt_L": "alt",
    "Alt_R": "alt_r", "shift": "shift", "ctrl": "ctrl", "alt": "alt", "Caps_Lock": "caps_lock",
    "Num_Lock": "num_lock", "Scroll_Lock": "scroll_lock", "Print": "print", "Pause": "pause",
    **{f"F{number}": f"f{number}" for number in range(1, 13)},
}

# X names of the symbol keys, for the characters they type.
_SYMBOL_NAMES = {
    "grave": "`", "minus": "-", "equal": "=", "bracketleft": "[", "bracketright": "]", "backslash": "\\",
    "semicolon": ";", "apostrophe": "'", "comma": ",", "period": ".", "slash": "/", "asciitilde": "~",
    "exclam": "!", "at": "@", "numbersign": "#", "dollar": "$", "percent": "%", "asciicircum": "^",
    "ampersand": "&", "asterisk": "*", "parenleft": "(", "parenright": ")", "underscore": "_", "plus": "+",
    "braceleft": "{", "braceright": "}", "bar": "|", "colon": ":", "quotedbl": '"', "less": "<",
    "greater": ">", "question": "?",
}


class KeyNameError(ValueError):
    pass


def key_codes(name):
    """The QEMU key codes a key name stands for, in the order they go down: "A" is Shift then A, and
    "ctrl+alt+x" is Ctrl, Alt, X."""
    codes = []
    for part in name.split("+") if len(name) > 1 else [name]:
        if part in _NAMED:
            codes.append(_NAMED[part])
        elif part in _SYMBOL_NAMES:
            codes += _TYPED[_SYMBOL_NAMES[part]]
        elif len(part) == 1 and part in _TYPED and part not in "\n\t":
            codes += _TYPED[part]
        else:
            raise KeyNameError(f"no key is called {part!r} (X key symbol names: Return, Escape, Alt_L, F1, a, A, ...)")
    return codes


def text_codes(character):
    """The QEMU key codes that type one character on a US keyboard (Shift first where it needs it)."""
    if character not in _TYPED:
        raise KeyNameError(f"{character!r} cannot be typed on a US keyboard")
    return _TYPED[character]
