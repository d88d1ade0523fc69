// Inside drag and drop: the link of this running copy to the others. Not
// for the program.
//
// Each copy listens on a local socket "link-PID" in the user's runtime
// folder (runtimefolder_p.h: a folder only the user may enter), mode 0600,
// from its first drag until the process ends; the socket file goes with a
// process that ends by exit or quick_exit (a killed copy's stays, refusing
// every connection, until a process of the same id starts). Every
// connection is checked to come from a process of the same user (the
// peer's credentials) before a byte of it is read, and carries one request
// (wire_p.h, at most kWireMaxLink bytes) and its one Answer.
//
// The link's one thread reads every open connection as its bytes arrive
// (poll), so a slow client holds up no other: each request has one second
// from its connection's accept for all its bytes, and is dropped when they
// are not all there by then. At most 16 connections are read at once, each
// holding no more than the bytes it sent; a 17th drops the one accepted
// first, so a crowd of idle clients costs neither threads nor memory and
// still lets a request through. One thread rather than one a connection:
// the handlers keep running on it one at a time, and no client can make
// the copy start threads.
//
// A copy connecting to another checks in the same way that the socket and
// the process behind it are the user's own, and gives the whole exchange,
// its connect included, a few seconds.
#pragma once

#include "platform/drg/wire_p.h"
#include "platform/os2def.h"

#include <string>

// This copy's address; starts the link when it is not running yet. "" when
// it cannot start (no usable runtime folder, no socket).
std::string LinkAddress();

// What the link does with a request of one kind (Render or Post): checks
// it and answers the status to send back, at once, on the link's thread; it
// must never wait for a window. Kinds without a handler are refused.
typedef ULONG (*LinkHandler)(const std::string& request);
void LinkSetHandler(WireKind kind, LinkHandler handler);

// Whether an address names a link in this user's runtime folder.
bool LinkIsAddress(const std::string& address);

// Sends one request to the copy at address and answers the status it sent
// back, or kLinkRefused when the address is no link of this user's, the
// other side is not this user's, or no well-formed answer came within a
// few seconds.
ULONG LinkSend(const std::string& address, const std::string& request);
