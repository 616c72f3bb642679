#pragma once
// The optional run-time text library PrtDll/libPrtLangDll.so beside the program. It may
// provide texts for languages the language file lacks. Its absence is the normal case:
// every call below is then a no-op and the language file's texts are used.
//
// Entry points (extern "C", zero-terminated UTF-16 texts, results not examined), each
// looked up by name and each allowed to be missing:
//   void LangInit();
//   void LangSetLanguageID(const char16_t *id);
//   void LangSetLanguageFN_FullName(const char16_t *path);
//   void LangReadIni(const char16_t *fileName, const char16_t *section, char16_t *key,
//                    char16_t *buffer, int size);          // size is always LangLibBufferChars
//   void LangUnInit();
//   LangGet — looked up (the developer log notes it), never called.
#include <QString>

// Size in characters of the key and result buffers handed to LangReadIni.
constexpr int LangLibBufferChars = 255;

struct LangLibFunctions {
    void (*init)() = nullptr;
    void (*setLanguageId)(const char16_t *id) = nullptr;
    void (*setLanguageFile)(const char16_t *path) = nullptr;
    void (*readIni)(const char16_t *fileName, const char16_t *section, char16_t *key, char16_t *buffer,
                    int size) = nullptr;
    void (*unInit)() = nullptr;
};

// Path of the library: PrtDllPath() + "libPrtLangDll.so".
QString LangLibPath();

// Loads the library when the file exists and resolves its entry points. False when absent
// or not loadable (then nothing changes).
bool LangLibLoad();
// Puts a function table in place of the library's (the loader uses it; tests install fakes).
// A null member means that entry point is missing.
void LangLibUseFunctions(const LangLibFunctions &functions);
// Forgets the entry points and unloads the library if one was loaded.
void LangLibUnload();

void LangLibInit();
void LangLibSetLanguage(const QString &langId);
// Only when the file exists, as the library would otherwise be told about a missing file.
void LangLibSetFile(const QString &fullPath);
// True when the library provides LangReadIni.
bool LangLibHasRead();
// The library's text (empty when it wrote nothing or has no LangReadIni). The texts of
// fileName and section are passed as given; the key is copied into a zeroed buffer of
// LangLibBufferChars characters (cut to fit), and the result is cut at the buffer's end
// when the library wrote no terminator.
QString LangLibRead(const QString &fileName, const QString &section, const QString &key);
void LangLibUnInit();
