#pragma once
// The example exporter's house, built the way a content tool's exporter describes a textured mesh,
// and shared with the test that draws it: the mesh with its two texture-coordinate sets, its two
// shaders of two layers each (a base texture and the light map), and the pictures they name.
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <initializer_list>
#include <string>

// One triangle of a mesh: the same index into the position, normal and colour tables per corner
// (as a tool that stores one normal per face corner would), and per texture-coordinate set the
// corners' coordinate indices.
void zuExampleAddTriangle(zuImpGeometryBuilder* mesh, int shader, const int (&point)[3],
                          const int (&normal)[3], std::initializer_list<const int*> uvs = {});

// The house mesh "HouseMesh", its root set: walls (shader "HouseWalls") and roof ("HouseRoof").
zuSmartPointer<zuImpGeometryBuilder> zuExampleHouseMesh(zuImpSceneGraphBuilder* scene);

// Registers the textures the house's layers name ("houseWall" from `fixtureDir`/houseWall.png,
// "houseRoof" and "houseLight" from raw pixels) and says how each went, for the exporter to print.
std::string zuExampleHouseTextures(zuImpSceneGraphBuilder* scene, const std::string& fixtureDir);
