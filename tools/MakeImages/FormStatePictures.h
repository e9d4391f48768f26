#pragma once
// Small pictures beside form controls, by bitmap id: the simulation form's
// state pictures (inlay colour, animation, texture, drawn tool; each as an
// on and an off picture) and the measure form's read-out pictures (first
// point, cursor, distance, angle, distance along X and along Y).

#include <QImage>

#include <map>

std::map<int, QImage> SimulationStatePictures();
std::map<int, QImage> MeasureReadoutPictures();
