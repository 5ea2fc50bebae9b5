"""dosbox_conf.py — the dosbox.conf of a test session: silent, fixed speed, keys by symbol, C: on a host folder."""

from dos_batch import BATCH_FILE


def dosbox_conf(drive_dir, private_dir, cycles, screen_dump, exit_when_done, upper_memory=True):
    """Config text. The autoexec mounts drive_dir as C:, loads SCRDUMP.COM when screen_dump is set,
    clears the screen, calls the batch and, when exit_when_done is set, ends DOSBox after it. upper_memory
    gives DOS upper memory blocks (umb=true), as DOSBox does by default.

    usescancodes=false makes DOSBox turn the X key symbols into PC scan codes itself, which gives the
    right codes (Alt 38h, Ctrl 1Dh, F11 57h, ...) whatever key codes the X server uses."""
    autoexec = ["@ECHO OFF", f'MOUNT C "{drive_dir}"', "C:"]
    if screen_dump:
        autoexec.append("SCRDUMP")
    autoexec += ["CLS", f"CALL {BATCH_FILE}"]
    if exit_when_done:
        autoexec.append("EXIT")
    sections = {
        "sdl": {
            "fullscreen": "false",
            "output": "surface",
            "autolock": "false",
            "waitonerror": "false",
            "priority": "normal,normal",
            "usescancodes": "false",
            "mapperfile": f"{private_dir}/mapper.map",
        },
        "dosbox": {"machine": "svga_s3", "memsize": "4", "captures": f"{private_dir}/capture"},
        "render": {"frameskip": "0", "aspect": "false", "scaler": "none"},
        "cpu": {"core": "normal", "cputype": "auto", "cycles": f"fixed {cycles}"},
        "mixer": {"nosound": "true"},
        "midi": {"mpu401": "none", "mididevice": "none"},
        "sblaster": {"sbtype": "none"},
        "gus": {"gus": "false"},
        "speaker": {"pcspeaker": "false", "tandy": "off", "disney": "false"},
        "joystick": {"joysticktype": "none"},
        "serial": {f"serial{port}": "disabled" for port in range(1, 5)},
        "dos": {"xms": "true", "ems": "true", "umb": str(upper_memory).lower(), "keyboardlayout": "none"},
        "ipx": {"ipx": "false"},
    }
    text = []
    for section, settings in sections.items():
        text.append(f"[{section}]")
        text += [f"{key}={value}" for key, value in settings.items()]
    text.append("[autoexec]")
    text += autoexec
    return "\n".join(text) + "\n"
