// The framework's version, exported by name with C linkage.
#include "Quorel/Quorel.h"

extern "C" QUOREL_EXPORT const double QuorelVersionNumber = 1.0;
extern "C" QUOREL_EXPORT const unsigned char QuorelVersionString[38] = "@(#)PROGRAM:Quorel  PROJECT:Quorel-1\n";
