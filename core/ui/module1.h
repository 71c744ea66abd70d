#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QCloseEvent;
class QWidget;
namespace kv {
struct WindowPos;
}

// The program's spine: its start, the settings moved between the file and
// the windows, the map editor's window layout and the one way out.
namespace Module1 {

// The program's entry: sets the start-up flags and shows the splash, which
// leads on to the start-up window. Returns at once; the event loop drives
// everything after it.
void Main();

// Reads "KV.ini" (or the defaults) into the program state and puts the
// colours and sizes into the controls of the feature options and the main
// control window, which are created hidden here with the other editor
// windows.
void LoadSettings();

// Writes the program state's settings to "KV.ini". Throws FileError.
void SaveSettings();

// Records the map editor's window positions into the settings and, when any
// file has unsaved changes, asks whether to exit without saving them. True
// to go on and exit.
bool ConfirmExitWithoutSaving();

// Moves a window's outer frame to a saved position (twips). Done while the
// window is hidden, so that the window manager places the frame there.
void MoveWindowTo(QWidget *window, const kv::WindowPos &pos);

// Moves a window that is not wholly on the screen the least way that brings
// it onto the screen holding most of it; one larger than the screen keeps its
// top left corner on it.
void KeepOnScreen(QWidget *window);

// Puts the map editor's windows where the settings say (frame positions,
// the palette's size); done before they show.
void PlaceWindows();

// Sets the main control window's switches and brightness, which show the
// chosen windows, and draws the map once.
void RestoreWindowLayout();

// Stores the map editor's window positions and the tile palette's size into
// the settings; ConfirmExitWithoutSaving does it on every call.
void RecordWindowLayout();

// Ends the program: closes the debug log, removes the work folder and the
// restore point, writes "KV.ini", closes every window, starts program with
// arguments when one is given and ends the process after a second. Reports
// a settings file that cannot be written and a program that cannot be
// started, and ends all the same.
void ExitProgram(const QString &program = QString(), const QStringList &arguments = QStringList());

// The close of a top-level editor (main control window, tile-set editor,
// colour map editor): while the program is not exiting, asks about unsaved
// files and exits, or keeps the window open when the user says No.
void QueryExitFromEditor(QCloseEvent *event);

} // namespace Module1

namespace kv {

// What ends the process once the exit has done its work. The default waits
// 1000 ms and ends the process with the code; tests install one that only
// records, so the exit can be observed. An empty function restores the
// default.
using ExitHandler = std::function<void(int code)>;
void setExitHandler(ExitHandler handler);

// What starts the program the exit hands over to (the update loader, an
// installer): startDetached unless replaced. Tests install one that records
// the command without starting it. An empty function restores the default.
using ExitStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
void setExitStarter(ExitStarter starter);

} // namespace kv
