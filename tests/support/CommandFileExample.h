#pragma once

#include <QByteArray>

namespace test_support {

// A one-command file exactly as the program saves it: the layout both the format's own
// tests and the window's file tests hold the saved text against.
inline const QByteArray kExampleCommandFile = "[\n"
                                              "    {\n"
                                              "        \"angles\": [\n"
                                              "            90,\n"
                                              "            45,\n"
                                              "            135,\n"
                                              "            0\n"
                                              "        ],\n"
                                              "        \"speeds\": [\n"
                                              "            50,\n"
                                              "            50,\n"
                                              "            20,\n"
                                              "            100\n"
                                              "        ]\n"
                                              "    }\n"
                                              "]";

} // namespace test_support
