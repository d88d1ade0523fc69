// Starting programs from windows (WinStartApp) and the notice of their end.
//
// What the program may rely on:
// - The executable is found as programs are found on this host (a drive
//   path is translated; a bare name is looked up on PATH as given, then in
//   lower case without ".EXE"/".COM"), and the parameter text becomes its
//   argument vector exactly as progargs.h says. No shell ever runs, so no
//   text of a parameter can become a command.
// - With SAF_INSTALLEDCMDLINE the record's pszParameters are the parameter
//   text; otherwise pszParams is (null: none).
// - The start-up directory is pszStartupDir (a drive path) or, when it is
//   null or empty, the current directory of the default drive.
// - The started program gets the standard handles of dosfile.h (input
//   /dev/null unless the program made handle 0 a file for the start). It is
//   a session of its own: it keeps running when Dovrel ends and is never
//   killed by it, with or without SAF_STARTCHILDAPP. It gets Dovrel's
//   environment; the record's environment field is not read.
// - A windowed text-mode program (PROG_WINDOWABLEVIO, visible, swpInitial
//   without SWP_HIDE) runs with a console window of the layer's showing
//   its output and error live (console: its title is pszTitle, else the
//   executable). The console closes by itself when the program ends with
//   exit status 0 and stays open showing the status otherwise; a handle 1
//   or 2 the program made a file still goes to that file. Invisible
//   (SHE_INVISIBLE) and hidden (SWP_HIDE) starts show no console at all.
//   The console is the program's only output: when it is closed, or Dovrel
//   ends, a program that writes on gets SIGPIPE, as from a closed terminal.
// - The command processor (the value of OS2_SHELL, or "cmd.exe"), named as
//   the executable, is not run: "/C PROGRAM ARGS" starts PROGRAM with ARGS,
//   "/K PROGRAM ARGS" the same in a console that stays open when it ends
//   (both visible starts only), and "/C copy FILE prn" prints FILE with the
//   host's lp. Any other command starts nothing.
// - With SAF_DESKTOPOPEN, an executable that is not found (the editor and
//   viewers of another system) gives way to the desktop's default
//   application for the start's last file argument (xdg-open).
// - Returns the program's HAPP, a number never used twice, or NULLHANDLE
//   when nothing was started. When the program ends, WM_APPTERMINATENOTIFY
//   is posted to hwndNotify (when it is a window) with mp1 the HAPP and mp2
//   its exit status (128 and the signal number for a program ended by a
//   signal). Every started program is reaped, notified or not.
// - The record's Length and the swpInitial position and size are not read;
//   SWP_HIDE is the only window flag with an effect.
#pragma once

#include "platform/pmwin.h"

typedef ULONG PROGCATEGORY;
#define PROG_DEFAULT 0
#define PROG_WINDOWABLEVIO 2
#define PROG_WINDOWEDVDM 7
#define PROG_31_ENHSEAMLESSVDM 17

#define SHE_VISIBLE 0x00
#define SHE_INVISIBLE 0x01

typedef struct _PROGTYPE {
    PROGCATEGORY progc;
    ULONG fbVisible;
} PROGTYPE;

typedef struct _PROGDETAILS {
    ULONG Length;
    PROGTYPE progt;
    PSZ pszTitle;
    PSZ pszExecutable;
    PSZ pszParameters;
    PSZ pszStartupDir;
    PSZ pszIcon;
    PSZ pszEnvironment;
    SWP swpInitial;
} PROGDETAILS, *PPROGDETAILS;

#define SAF_INSTALLEDCMDLINE 0x0001u
#define SAF_STARTCHILDAPP 0x0002u
// The host's own: an executable that is not found opens the last file
// argument with the desktop's default application instead.
#define SAF_DESKTOPOPEN 0x0100u

HAPP WinStartApp(HWND hwndNotify, PPROGDETAILS pDetails, PCSZ pszParams, PVOID pReserved, ULONG fbOptions);
