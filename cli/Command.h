#pragma once

#include <QStringList>
#include <QTextStream>

#include <vector>

// Subcommands of linoscope-cli register themselves from their own source file:
//   static const CliRegistrar reg{{"skin", "check, decode and pack skin images", &runSkin, usageText}};
struct CliCommand {
    const char* name;
    const char* summary;
    // Receives the arguments after the subcommand name; returns the exit status.
    int (*run)(const QStringList& args);
    const char* usage; // full usage text of the subcommand
    // Optional: true when a run with these arguments draws no text and opens no window,
    // so the program starts without the GUI platform and the font configuration.
    bool (*headless)(const QStringList& args) = nullptr;
};

std::vector<CliCommand>& cliCommands();

struct CliRegistrar {
    explicit CliRegistrar(const CliCommand& c) { cliCommands().push_back(c); }
};

QTextStream& cliOut();
QTextStream& cliErr();
