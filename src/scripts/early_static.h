#pragma once
// Marks the shared static records of the script language (the specifier
// statics and the default action) so that they are built before every other
// dynamic initializer of the program: static values in other files may copy
// them while the program starts, and the order between files is otherwise
// unspecified.
//
// Constant initialisation (constinit) would need no such mark, but the name
// of these records is a std::string, whose constructor libstdc++ 12 cannot
// run in a constant expression under clang 14 (the fuzz build's compiler);
// g++ initialises them as constants already and ignores the order.
#define WF_EARLY_STATIC __attribute__((init_priority(101)))
