// Inside the controls: each control's registration, as the layer's start-up
// calls it. Not for the program.
//
// A control's register function adds its window class, the names resource
// scripts may use for its styles and the checks of the statements it reads.
#pragma once

void FrameRegister();
void StaticRegister();
void ButtonRegister();
void DialogRegister();
void MenuRegister();
void EntryFieldRegister();
void MleRegister();
void ListBoxRegister();
void ComboBoxRegister();
void SpinButtonRegister();
void NotebookRegister();

// Registers every control of this folder; once, before the first script is
// read or the first window is made.
void CtlRegister();
