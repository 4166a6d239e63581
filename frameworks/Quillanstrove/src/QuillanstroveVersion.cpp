/*
 * Defines the framework's version number and a version string built from project macros.
 */
#include "Quillanstrove/Quillanstrove.h"

const double QuillanstroveVersionNumber = 1.0;

const unsigned char QuillanstroveVersionString[] =
    "@(#)PROGRAM:Quillanstrove  PROJECT:" QUILLANSTROVE_PROJECT_WORD
    "-" QUILLANSTROVE_CURRENT_PROJECT_VERSION "\n";
