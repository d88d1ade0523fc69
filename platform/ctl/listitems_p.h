// Inside the layer: the list-box messages (LM_*) over a QListWidget, shared
// by the list box and the list of the combination box. Not for the program.
#pragma once

#include "platform/pmlistbox.h"

class QListWidget;

// Whether msg is one of the LM_* messages ListItemsMessage answers.
bool IsListItemsMessage(ULONG msg);
// Answers an LM_* message on list as pmlistbox.h describes. Changes made
// here emit no Qt selection signal except those of LM_SELECTITEM.
MRESULT ListItemsMessage(QListWidget* list, ULONG msg, MPARAM mp1, MPARAM mp2);
// Moves the cursored item for a navigation key (VK_UP ... VK_END) or to the
// next item beginning with ch; false when the key is not one of them.
// single: the selection follows the cursor.
bool ListItemsKey(QListWidget* list, USHORT vk, USHORT ch, bool single);
