/*
 * Provides a table of plain functions in the shape LangLibFunctions expects. Every call is
 * appended as text to `calls`, so tests can check which calls were made and in what order. readIni
 * also writes `text` into the caller's buffer and records whether the key and text buffers arrived
 * zeroed. All state is static and is reset by functions().
 */
#pragma once
// A stand-in for the run-time text library: plain functions (as the library exports) that
// record their calls and check the buffers they are given.
#include "lang/LangLib.h"

#include <QStringList>
#include <algorithm>

struct FakeLangLib {
    static inline QStringList calls;
    static inline QString text;                 // what LangReadIni writes
    // When set, readIni overwrites every slot of the buffer with 'x', leaving no terminator in it.
    static inline bool fillWholeBuffer = false; // write LangLibBufferChars characters, no terminator
    // Once false, this stays false for the rest of the run, so a single non-zeroed buffer is
    // enough to show.
    static inline bool buffersWereZeroed = true;
    static inline int lastSize = 0;

    // Each call resets all recorded state. With withRead false, readIni is left as the table's
    // default.
    static LangLibFunctions functions(bool withRead = true)
    {
        calls.clear();
        text.clear();
        fillWholeBuffer = false;
        buffersWereZeroed = true;
        lastSize = 0;
        LangLibFunctions table;
        table.init = [] { calls << QStringLiteral("init"); };
        table.setLanguageId = [](const char16_t *id) { calls << QStringLiteral("id:") + QString::fromUtf16(id); };
        table.setLanguageFile = [](const char16_t *path) {
            calls << QStringLiteral("file:") + QString::fromUtf16(path);
        };
        table.unInit = [] { calls << QStringLiteral("uninit"); };
        if (withRead) {
            table.readIni = &readIni;
        }
        return table;
    }

    static void readIni(const char16_t *fileName, const char16_t *section, char16_t *key, char16_t *buffer, int size)
    {
        lastSize = size;
        const QString keyText = QString::fromUtf16(key);
        // The key buffer is checked from the key's terminator up to size, so it is assumed to be
        // as long as the text buffer.
        buffersWereZeroed = buffersWereZeroed &&
                            std::all_of(key + keyText.size(), key + size, [](char16_t c) { return c == 0; }) &&
                            std::all_of(buffer, buffer + size, [](char16_t c) { return c == 0; });
        calls
            << QStringLiteral("read:%1|%2|%3").arg(QString::fromUtf16(fileName), QString::fromUtf16(section), keyText);
        if (fillWholeBuffer) {
            std::fill(buffer, buffer + size, u'x');
            return;
        }
        // At most size - 1 characters are copied, leaving the last slot as it was, which is zero
        // when the caller zeroed the buffer.
        std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), std::min<qsizetype>(text.size(), size - 1),
                    buffer);
    }
};
