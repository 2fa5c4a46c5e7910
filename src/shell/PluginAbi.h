#pragma once
// The binary contract between the host program and its plug-in modules.
// Host and modules include this one header, so both sides agree on names,
// argument order and types.
//
//  - Texts handed in are UTF-8, zero-terminated; the module only reads them
//    during the call.
//  - The parent "window handle" is the host's QWidget*; the module's window
//    becomes a child of it.
//  - The two text results (Description, Category) are UTF-16, zero-terminated,
//    allocated with malloc by the module and freed with free by the host.
//  - SetLibOpen/ResetLibOpen are exported by the host executable itself; a
//    module looks them up in the running program and may find neither.

#include <cstdint>

extern "C" {

typedef void (*TCallProc)(const char* titulo, void* janelaPai, std::int32_t idModulo, std::int32_t ignorado4,
                          const char* banco, const char* usuario, const char* senha, const char* ignorado8);
typedef char16_t* (*TDescription)();
typedef char16_t* (*TCategory)();
typedef std::int32_t (*TSelectIcon)();
typedef std::int32_t (*TCategoryIcon)();
typedef void (*TNewPosition)();

typedef void (*TSetLibOpen)(std::int32_t idModulo);
typedef void (*TResetLibOpen)(std::int32_t idModulo);

}  // extern "C"

// The names the host looks up.
#define QTV_EXPORT_CALLPROC "CallProc"
#define QTV_EXPORT_DESCRIPTION "Description"
#define QTV_EXPORT_CATEGORY "Category"
#define QTV_EXPORT_SELECTICON "SelectIcon"
#define QTV_EXPORT_CATEGORYICON "CategoryIcon"
#define QTV_EXPORT_NEWPOSITION "NewPosition"
#define QTV_HOST_SETLIBOPEN "SetLibOpen"
#define QTV_HOST_RESETLIBOPEN "ResetLibOpen"
