#pragma once

struct Notification;

// Whether a location notification carries a fix that the live displays show: a CLLocation whose
// latitude and longitude both differ from 0 (an exact 0 stands for a coordinate not known).
bool carriesDisplayedFix(const Notification& notification);
