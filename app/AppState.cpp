/*
 * Provides the storage for the one state record the program shares.
 */
#include "app/AppState.h"

AppStateRecord AppState;
