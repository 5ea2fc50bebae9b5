// letters.h — the one lower-casing rule of the program: only the letters A to Z change.
#pragma once

inline char LowerCaseLetter(char character) {
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character + 32) : character;
}
