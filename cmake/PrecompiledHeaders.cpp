// The translation unit that builds a family's precompiled header (cmake/PrecompiledHeaders.cmake).
