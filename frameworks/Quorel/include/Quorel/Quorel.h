#pragma once

// Everything a host includes to use the Quorel framework.
#include "Quorel/PhotoViewController.h"
#include "Quorel/QuorelExport.h"
#include "Quorel/QuorelImageDelegate.h"
#include "Quorel/QuorelInit.h"
#include "Quorel/UIUtilities.h"

// The framework's version, readable by name from the loaded library.
extern "C" QUOREL_EXPORT const double QuorelVersionNumber;
extern "C" QUOREL_EXPORT const unsigned char QuorelVersionString[38];
