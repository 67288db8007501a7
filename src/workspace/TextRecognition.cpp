#include "workspace/TextRecognition.h"

#include "engine/OCRService.h"

TextRecognition TextRecognition::engine() {
    return TextRecognition{&OCRService::recognize, &OCRService::warmUp};
}
