 c1 p1
 TEMPS VALEUR
   0.100000E-01  -0.211000E+04  extra text
   0.200000E-01  -0.211100E+04  extra text
   0.300000E-01  -0.211200E+04  extra text
 c1 p2
 TEMPS VALEUR
   0.100000E-01  -0.212000E+04  extra text
   0.200000E-01  -0.212100E+04  extra text
   0.300000E-01  -0.212200E+04  extra text
 c1 p3
 TEMPS VALEUR
   0.100000E-01  -0.213000E+04  extra text
   0.200000E-01  -0.213100E+04  extra text
   0.300000E-01  -0.213200E+04  extra text
 c2 p1
 TEMPS VALEUR
   0.100000E-01  -0.221000E+04  extra text
   0.200000E-01  -0.221100E+04  extra text
   0.300000E-01  -0.221200E+04  extra text
 c2 p2
 TEMPS VALEUR
   0.100000E-01  -0.222000E+04  extra text
   0.200000E-01  -0.222100E+04  extra text
   0.300000E-01  -0.222200E+04  extra text
 c2 p3
 TEMPS VALEUR
   0.100000E-01  -0.223000E+04  extra text
   0.200000E-01  -0.223100E+04  extra text
   0.300000E-01  -0.223200E+04  extra text
 c3 p1
 TEMPS VALEUR
   0.100000E-01  -0.231000E+04  extra text
   0.200000E-01  -0.231100E+04  extra text
   0.300000E-01  -0.231200E+04  extra text
 c3 p2
 TEMPS VALEUR
   0.100000E-01  -0.232000E+04  extra text
   0.200000E-01  -0.232100E+04  extra text
   0.300000E-01  -0.232200E+04  extra text
 c3 p3
 TEMPS VALEUR
   0.100000E-01  -0.233000E+04  extra text
   0.200000E-01  -0.233100E+04  extra text
   0.300000E-01  -0.233200E+04  extra text
