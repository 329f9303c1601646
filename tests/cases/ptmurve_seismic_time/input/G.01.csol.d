 c1 p1
 TEMPS VALEUR
   0.100000E-01  -0.111000E+04  extra text
   0.200000E-01  -0.111100E+04  extra text
   0.300000E-01  -0.111200E+04  extra text
 c1 p2
 TEMPS VALEUR
   0.100000E-01  -0.112000E+04  extra text
   0.200000E-01  -0.112100E+04  extra text
   0.300000E-01  -0.112200E+04  extra text
 c1 p3
 TEMPS VALEUR
   0.100000E-01  -0.113000E+04  extra text
   0.200000E-01  -0.113100E+04  extra text
   0.300000E-01  -0.113200E+04  extra text
 c2 p1
 TEMPS VALEUR
   0.100000E-01  -0.121000E+04  extra text
   0.200000E-01  -0.121100E+04  extra text
   0.300000E-01  -0.121200E+04  extra text
 c2 p2
 TEMPS VALEUR
   0.100000E-01  -0.122000E+04  extra text
   0.200000E-01  -0.122100E+04  extra text
   0.300000E-01  -0.122200E+04  extra text
 c2 p3
 TEMPS VALEUR
   0.100000E-01  -0.123000E+04  extra text
   0.200000E-01  -0.123100E+04  extra text
   0.300000E-01  -0.123200E+04  extra text
 c3 p1
 TEMPS VALEUR
   0.100000E-01  -0.131000E+04  extra text
   0.200000E-01  -0.131100E+04  extra text
   0.300000E-01  -0.131200E+04  extra text
 c3 p2
 TEMPS VALEUR
   0.100000E-01  -0.132000E+04  extra text
   0.200000E-01  -0.132100E+04  extra text
   0.300000E-01  -0.132200E+04  extra text
 c3 p3
 TEMPS VALEUR
   0.100000E-01  -0.133000E+04  extra text
   0.200000E-01  -0.133100E+04  extra text
   0.300000E-01  -0.133200E+04  extra text
