"""test_wait_keys.py — while a captured program is loaded, only Esc itself unloads it: other keys, extended keys included, are dropped."""

import time

LIST = "SAMPLES.LST"
LOADED = " Program loaded"


def test_keys_other_than_esc_leave_the_program_loaded_and_esc_unloads_it(dosbox, drive):
    (drive / LIST).write_bytes(b"C:\\ASCIITAB.COM\r\nC:\\NOTEPAD.COM\r\n\r\n")
    dosbox.start([f"PAGEDOCK /f{LIST}", "ECHO at-prompt"], capture=False, exit_when_done=False)
    dosbox.wait_for_screen("at-prompt")
    dosbox.hold("Alt_L", "Control_L")
    dosbox.wait_for_screen(" Pagedock ")
    dosbox.press("a")
    dosbox.wait_for_screen(LOADED)

    # Alt+] reaches DOS console input as 00h and then its scan code 1Bh, the same value as Esc.
    for keys in (("x",), ("Alt_L", "bracketright"), ("F1",), ("Alt_L", "x")):
        dosbox.hold(*keys)
        time.sleep(0.5)
        assert dosbox.read_screen().find(LOADED) is not None, f"{'+'.join(keys)} unloaded the program"

    dosbox.press("Escape")
    dosbox.wait_for_screen("[Arrow keys]")
    dosbox.press("Escape")
    dosbox.wait_for_screen(lambda screen: screen.find(" Pagedock ") is None)
