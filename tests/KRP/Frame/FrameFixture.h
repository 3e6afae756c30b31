/*
 * Pulls in gtest and converts QString text to UTF-8 std::string.
 */
#pragma once
#include <gtest/gtest.h>

#include <QString>

inline std::string U8(const QString& s) { return s.toStdString(); }
