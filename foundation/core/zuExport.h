#pragma once
// Symbol visibility for the shared libraries: everything is hidden unless marked with a library's
// API macro, which exports while that library is built and imports elsewhere.
#if defined(_WIN32)
#define ZU_DECL_EXPORT __declspec(dllexport)
#define ZU_DECL_IMPORT __declspec(dllimport)
#else
#define ZU_DECL_EXPORT __attribute__((visibility("default")))
#define ZU_DECL_IMPORT __attribute__((visibility("default")))
#endif

#if defined(ZU_CORE_BUILD)
#define ZU_CORE_API ZU_DECL_EXPORT
#else
#define ZU_CORE_API ZU_DECL_IMPORT
#endif
