// resident_state.h — the values shared by the interrupt handlers, written in assembly; constants for their states.
#pragma once

#include <stdint.h>

enum InputStateValue : uint8_t { InputIdle = 0, InputWaiting = 1, EnterAdded = 2 };

constexpr uint8_t AltMake = 0x38;
constexpr uint8_t AltBreak = 0xB8;
constexpr uint8_t RequestLifetimeTicks = 18;
constexpr uint16_t AddedEnterKey = 0x1C0D;
