#!/usr/bin/env python3
"""Unmaps (hides) or maps again every top-level window of the X display in DISPLAY.

Used by measure-window.sh to hide the game's window under Xvfb, where no window manager exists
to minimise it. Talks to libX11 through ctypes, so nothing needs building.
    python3 bench/window/x11-map.py unmap|map
"""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]

if len(sys.argv) != 2 or sys.argv[1] not in ("map", "unmap"):
    sys.exit("usage: x11-map.py unmap|map")
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("x11-map.py: cannot open the display")
root = x11.XDefaultRootWindow(display)
root_ret, parent_ret = ctypes.c_ulong(), ctypes.c_ulong()
children = ctypes.POINTER(ctypes.c_ulong)()
count = ctypes.c_uint()
if x11.XQueryTree(display, root, ctypes.byref(root_ret), ctypes.byref(parent_ret),
                  ctypes.byref(children), ctypes.byref(count)):
    for i in range(count.value):
        (x11.XUnmapWindow if sys.argv[1] == "unmap" else x11.XMapWindow)(display, children[i])
    if children:
        x11.XFree(children)
x11.XFlush(display)
x11.XCloseDisplay(display)
