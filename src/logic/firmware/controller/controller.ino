#include <Servo.h>

Servo column;
Servo left_shoulder;
Servo right_shoulder;
Servo grip;

void setup() {
  Serial.begin(9600);
  column.attach(4);
  left_shoulder.attach(5);
  right_shoulder.attach(6);
  grip.attach(7);
}

void loop() {
  if (Serial.available() > 0) {
    String input = Serial.readStringUntil('\n');
    int commaIndex1 = input.indexOf(',');
    int commaIndex2 = input.indexOf(',', commaIndex1 + 1);
    if (commaIndex1 > 0 && commaIndex2 > commaIndex1) {
      int servoNum = input.substring(0, commaIndex1).toInt();
      int angle = input.substring(commaIndex1 + 1, commaIndex2).toInt();
      int speed = input.substring(commaIndex2 + 1).toInt();
      switch (servoNum) {
        case 1:
          column.write(angle);
          break;
        case 2:
          left_shoulder.write(angle);
          break;
        case 3:
          right_shoulder.write(angle);
          break;
        case 4:
          grip.write(angle);
          break;
      }
    }
  }
}
