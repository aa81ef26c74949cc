#pragma once

namespace calvian::polygon {

// The meeting point of segments p0 -> p1 and q0 -> q1 that cross between their ends, by the
// formula their slopes call for: from exact cross products for slanted segments (and for nearly
// parallel ones, whose rounded slopes and intercepts would misplace it), from the other
// segment's line at a vertical or level one. The same doubles in give the same point out.
void crossingPoint(double px0, double py0, double px1, double py1, double qx0, double qy0,
                   double qx1, double qy1, double& x, double& y);

}  // namespace calvian::polygon
