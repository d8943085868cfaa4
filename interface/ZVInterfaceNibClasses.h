#pragma once

// Makes the interface's classes known to interface files by their names: the views ZVButton,
// ZVVisualTurnIndicator, ZVRouteProgress, ZVStyledMapView and ZVDrivingSimulatorMapView, and the
// controllers ZVViewController and the four overlay panels. Runs once however often it is called;
// call it before loading a file that names one of them.
void registerInterfaceNibClasses();
